use faultweave::Error;

#[derive(Error, Debug)]
#[error("first")]
#[error("second")]
pub struct OnStruct;

#[derive(Error, Debug)]
pub enum OnVariant {
    #[error("first")]
    #[error("second {}", 1)]
    A,
}

fn main() {}
