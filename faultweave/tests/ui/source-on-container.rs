use faultweave::Error;

#[derive(Error, Debug)]
#[source]
#[error("on an enum")]
pub enum OnEnum {
    A(std::io::Error),
}

#[derive(Error, Debug)]
pub enum OnVariant {
    #[source]
    #[error("on a variant")]
    A(std::io::Error),
}

fn main() {}
