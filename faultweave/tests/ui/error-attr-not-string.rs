use faultweave::Error;

#[derive(Error, Debug)]
#[error(42)]
pub struct Number;

#[derive(Error, Debug)]
#[error(r#transparent)]
pub struct RawKeyword(std::io::Error);

#[derive(Error, Debug)]
#[error(b"bytes")]
pub struct ByteString;

#[derive(Error, Debug)]
pub enum Variant {
    #[error(message = "x")]
    A,
}

fn main() {}
