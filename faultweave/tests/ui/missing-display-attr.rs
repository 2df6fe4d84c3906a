use faultweave::Error;

// Both B and C lack a format, but only the first problem is reported.
#[derive(Error, Debug)]
pub enum E {
    #[error("a")]
    A,
    /// Documented.
    B(u8),
    C { x: u8 },
}

fn main() {}
