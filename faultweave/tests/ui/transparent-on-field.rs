use faultweave::Error;

#[derive(Error, Debug)]
#[error("outer")]
pub struct E {
    #[error(transparent)]
    inner: std::io::Error,
}

fn main() {}
