use faultweave::Error;

#[derive(Error, Debug)]
#[error("value {}", .0u8)]
pub struct Top(u8);

#[derive(Error, Debug)]
#[error("value {}", core::convert::identity(.0usize))]
pub struct Nested(u8);

// The argument is read before the second display attribute counts as a duplicate.
#[derive(Error, Debug)]
#[error("first")]
#[error("second {}", .0u16)]
pub struct BeforeDuplicate(u16);

fn main() {}
