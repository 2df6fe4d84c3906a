use faultweave::Error;

#[derive(Error, Debug)]
#[error("code {0} {")]
pub struct E(u8);

fn main() {}
