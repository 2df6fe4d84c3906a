use faultweave::Error;

#[derive(Error, Debug)]
#[error("two roles on two fields")]
pub struct E {
    #[from]
    a: std::io::Error,
    #[source]
    b: std::fmt::Error,
}

fn main() {}
