use faultweave::Error;
use std::fmt;

#[derive(Error, Debug)]
pub struct Handwritten {
    #[source]
    #[source]
    cause: std::io::Error,
}

impl fmt::Display for Handwritten {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("handwritten")
    }
}

fn main() {
    let error = Handwritten { cause: std::io::Error::other("inner") };
    let _ = error.to_string();
}
