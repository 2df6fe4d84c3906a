use faultweave::Error;

#[derive(Error, Debug)]
#[error(transparent, extra)]
pub struct Comma(std::io::Error);

#[derive(Error, Debug)]
#[error(transparent "text")]
pub struct Literal(std::io::Error);

fn main() {}
