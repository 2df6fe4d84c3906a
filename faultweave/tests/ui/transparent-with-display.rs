use faultweave::Error;

#[derive(Error, Debug)]
#[error(transparent)]
#[error("shown")]
pub struct OnStruct(std::io::Error);

// The variant holds a copy of the enum's display attribute, so the error points there.
#[derive(Error, Debug)]
#[error("shown by the enum")]
pub enum Inherited {
    #[error(transparent)]
    A(std::io::Error),
}

fn main() {}
