use faultweave::Error;

#[derive(Error, Debug)]
#[error("wrapped")]
pub struct E {
    #[source(x)]
    inner: std::io::Error,
}

fn main() {}
