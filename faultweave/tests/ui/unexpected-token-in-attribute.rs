use faultweave::Error;
use std::backtrace::Backtrace;

#[derive(Error, Debug)]
#[error("backtrace with a value")]
pub struct BacktraceValue {
    #[backtrace = true]
    trace: Backtrace,
}

#[derive(Error, Debug)]
#[error("backtrace with a list")]
pub struct BacktraceList {
    #[backtrace(capture)]
    trace: Backtrace,
}

#[derive(Error, Debug)]
#[error("source with a value")]
pub struct SourceValue {
    #[source = "inner"]
    inner: std::io::Error,
}

// The faulty attribute that comes first decides the error.
#[derive(Error, Debug)]
#[error("first faulty attribute wins")]
pub struct FirstWins {
    #[source(inner)]
    #[error(42)]
    inner: std::io::Error,
}

fn main() {}
