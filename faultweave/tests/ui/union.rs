use faultweave::Error;

#[derive(Error)]
pub union U {
    a: u8,
    b: u16,
}

fn main() {}
