use std::error::Error as _;

use faultweave::Error;

#[derive(Error, Debug)]
#[error("oops")]
pub struct Oops;

#[test]
fn unit_struct_displays_its_message_and_has_no_source() {
    assert_eq!(Oops.to_string(), "oops");
    assert!(Oops.source().is_none());
}
