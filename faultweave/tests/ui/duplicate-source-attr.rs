use faultweave::Error;

#[derive(Error, Debug)]
#[error("twice on one field")]
pub struct SameField {
    #[source]
    #[source]
    inner: std::io::Error,
}

#[derive(Error, Debug)]
#[error("on two fields")]
pub struct TwoFields {
    #[source]
    first: std::io::Error,
    #[source]
    second: std::io::Error,
}

fn main() {}
