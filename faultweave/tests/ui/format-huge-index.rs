use faultweave::Error;

#[derive(Error, Debug)]
#[error("value {99999999999}")]
pub struct E(u8);

fn main() {}
