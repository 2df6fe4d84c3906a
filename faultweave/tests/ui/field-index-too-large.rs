use faultweave::Error;

#[derive(Error, Debug)]
#[error("value {}", .4294967296)]
pub struct E(u8);

fn main() {}
