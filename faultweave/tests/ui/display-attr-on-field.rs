use faultweave::Error;

#[derive(Error, Debug)]
#[error("outer")]
pub struct E {
    #[error("inner")]
    inner: u8,
}

fn main() {}
