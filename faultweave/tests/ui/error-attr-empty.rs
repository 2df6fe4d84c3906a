use faultweave::Error;

#[derive(Error, Debug)]
#[error()]
pub struct E;

// An attribute that cannot be read is reported before the missing format of A.
#[derive(Error, Debug)]
pub enum ReadBeforeChecked {
    A,
    #[error()]
    B,
}

fn main() {}
