use faultweave::Error;

#[derive(Error, Debug)]
#[error("on a struct")]
#[from]
pub struct OnStruct(std::io::Error);

#[derive(Error, Debug)]
pub enum OnVariant {
    #[error("on a variant")]
    #[from]
    A(std::io::Error),
}

fn main() {}
