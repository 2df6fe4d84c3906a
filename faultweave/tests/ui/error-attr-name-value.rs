use faultweave::Error;

#[derive(Error, Debug)]
#[error = "not a list"]
pub struct E;

fn main() {}
