use faultweave::Error;

#[derive(Error, Debug)]
#[error("value {}", .-1)]
pub struct E(u8);

fn main() {}
