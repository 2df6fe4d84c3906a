use faultweave::Error;

#[derive(Error, Debug)]
#[error(transparent)]
pub struct Unit;

#[derive(Error, Debug)]
#[error(transparent)]
pub struct Two(std::io::Error, std::io::Error);

#[derive(Error, Debug)]
pub enum OwnAttr {
    #[error(transparent)]
    Two { a: std::io::Error, b: std::io::Error },
}

#[derive(Error, Debug)]
#[error(transparent)]
pub enum InheritedAttr {
    One(std::io::Error),
    None,
}

fn main() {}
