use faultweave::Error;

#[derive(Error, Debug)]
#[error("value {a:?")]
pub struct E {
    a: u8,
}

fn main() {}
