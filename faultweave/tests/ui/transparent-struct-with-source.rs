use faultweave::Error;

#[derive(Error, Debug)]
#[error(transparent)]
pub struct E {
    #[source]
    inner: std::io::Error,
}

fn main() {}
