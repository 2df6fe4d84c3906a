use faultweave::Error;

#[derive(Error, Debug)]
#[error("value {r#}")]
pub struct E {
    a: u8,
}

fn main() {}
