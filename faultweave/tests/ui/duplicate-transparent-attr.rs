use faultweave::Error;

#[derive(Error, Debug)]
#[error(transparent)]
#[error(transparent)]
pub struct E(std::io::Error);

fn main() {}
