use faultweave::Error;

#[derive(Error, Debug)]
#[error(transparent)]
#[error("shown")]
pub struct OnStruct(std::io::Error);

#[derive(Error, Debug)]
pub enum OnVariant {
    #[error(transparent)]
    #[error("shown by the variant")]
    A(std::io::Error),
}

fn main() {}
