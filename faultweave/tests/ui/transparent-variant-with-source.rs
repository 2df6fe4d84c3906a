use faultweave::Error;

#[derive(Error, Debug)]
pub enum OwnAttr {
    #[error(transparent)]
    A(#[source] std::io::Error),
}

#[derive(Error, Debug)]
#[error(transparent)]
pub enum InheritedAttr {
    A(#[source] std::io::Error),
}

fn main() {}
