// Backtrace fields where the compiler does not offer the unstable error API (this crate is built
// on the stable channel): the derive generates no `provide`, and a backtrace field, with or
// without `#[backtrace]`, is plain data that `From` still fills in.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::backtrace::{Backtrace, BacktraceStatus};
use std::error::Error as _;
use std::io;

use faultweave::Error;

#[derive(Error, Debug)]
#[error("by name")]
struct ByName {
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("by type, from {source}")]
struct FromWithTrace {
    #[from]
    source: io::Error,
    trace: Backtrace,
}

#[derive(Error, Debug)]
#[error("explicit")]
struct Explicit {
    #[backtrace]
    trace: Option<Backtrace>,
    #[source]
    cause: io::Error,
}

#[derive(Error, Debug)]
enum Traced {
    #[error("tuple")]
    Tuple(#[from] std::num::ParseIntError, Backtrace),
    #[error("named")]
    Named {
        #[backtrace]
        backtrace: Backtrace,
    },
    #[error(transparent)]
    Other(#[backtrace] io::Error),
}

#[test]
fn backtrace_fields_are_plain_data() {
    let by_name = ByName { backtrace: Backtrace::disabled() };
    assert_eq!(by_name.to_string(), "by name");
    assert_eq!(by_name.backtrace.status(), BacktraceStatus::Disabled);

    let from = FromWithTrace::from(io::Error::other("disk"));
    assert_eq!(from.to_string(), "by type, from disk");
    assert_eq!(from.source().unwrap().to_string(), "disk");
    // Filled in by `Backtrace::capture`, whose status follows RUST_BACKTRACE.
    assert_eq!(from.trace.status(), Backtrace::capture().status());

    let explicit = Explicit { trace: None, cause: io::Error::other("cause") };
    assert_eq!(explicit.to_string(), "explicit");
    assert!(explicit.trace.is_none());
    assert_eq!(explicit.source().unwrap().to_string(), "cause");
}

#[test]
fn enum_variants_with_backtraces() {
    let tuple = Traced::from("x".parse::<u8>().unwrap_err());
    assert_eq!(tuple.to_string(), "tuple");
    let Traced::Tuple(_, trace) = &tuple else { panic!("{tuple:?}") };
    assert_eq!(trace.status(), Backtrace::capture().status());
    assert!(tuple.source().is_some());
    let named = Traced::Named { backtrace: Backtrace::disabled() };
    assert_eq!(named.to_string(), "named");
    assert!(named.source().is_none());
    let other = Traced::Other(io::Error::other("inner"));
    assert_eq!(other.to_string(), "inner");
}
