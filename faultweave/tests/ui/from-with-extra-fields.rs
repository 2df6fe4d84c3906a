use faultweave::Error;
use std::backtrace::Backtrace;

// A field merely named `source` does not count as the source beside a #[from] field.
#[derive(Error, Debug)]
#[error("extra field")]
pub struct NamedSource {
    #[from]
    a: std::io::Error,
    source: std::fmt::Error,
}

// The from field is itself the backtrace, so the Backtrace field is one too many.
#[derive(Error, Debug)]
pub enum Variant {
    #[error("extra backtrace")]
    A {
        #[from]
        #[backtrace]
        source: std::io::Error,
        trace: Backtrace,
    },
}

#[derive(Error, Debug)]
#[error("three fields")]
pub struct Three(#[from] std::io::Error, Backtrace, u8);

fn main() {}
