use faultweave::Error;

#[derive(Error, Debug)]
#[error("on a struct")]
#[backtrace]
pub struct OnStruct {
    trace: std::backtrace::Backtrace,
}

fn main() {}
