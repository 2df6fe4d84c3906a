use faultweave::Error;

#[derive(Error, Debug)]
#[error]
pub struct E;

fn main() {}
