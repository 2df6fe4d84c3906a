use faultweave::Error;

#[derive(Error, Debug)]
pub enum E {
    #[error("a")]
    A(#[from] std::io::Error),
    #[error("b")]
    B {
        #[from]
        inner: std::io::Error,
    },
}

fn main() {}
