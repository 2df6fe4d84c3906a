use faultweave::Error;
use std::backtrace::Backtrace;

#[derive(Error, Debug)]
#[error("twice on one field")]
pub struct SameField {
    #[backtrace]
    #[backtrace]
    trace: Backtrace,
}

#[derive(Error, Debug)]
#[error("on two fields")]
pub struct TwoFields {
    #[backtrace]
    first: Backtrace,
    #[backtrace]
    second: Backtrace,
}

fn main() {}
