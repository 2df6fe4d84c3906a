// Errors whose tokens a `macro_rules!` macro mixes: some from the macro's body, some from its
// caller. Each must compile and behave as the same item written out by hand, whichever side the
// format string, the extra arguments, the fields, the `transparent` keyword and the derive itself
// come from.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::error::Error as _;
use std::io;

use faultweave::Error;

// Format string and extra arguments from the caller, fields from the body.
macro_rules! fields_in_body {
    ($name:ident, $($display:tt)*) => {
        #[derive(Error, Debug)]
        #[error($($display)*)]
        struct $name {
            code: u8,
            #[source]
            cause: io::Error,
        }
    };
}

fields_in_body!(NamedFromCaller, "code {code}, {:?} [{}]", .code, self.code + 1);

// An extra argument passed as an `$arg:expr` fragment, which reaches the derive as one opaque
// operand: its `self` still names the generated method's receiver.
macro_rules! expr_argument {
    ($name:ident, $arg:expr) => {
        #[derive(Error, Debug)]
        #[error("twice {}", $arg)]
        struct $name {
            code: u8,
        }
    };
}

expr_argument!(ExprFromCaller, self.code * 2);

// The same for positional fields: `{0}` binds at the format string, `.1` at the caller's index.
macro_rules! tuple_in_body {
    ($name:ident, $($display:tt)*) => {
        #[derive(Error, Debug)]
        #[error($($display)*)]
        struct $name(u8, u16);
    };
}

tuple_in_body!(PositionalFromCaller, "{0}/{}", .1);

// The reverse: fields from the caller, format string and arguments from the body.
macro_rules! format_in_body {
    ($name:ident { $field:ident: $ty:ty }) => {
        #[derive(Error, Debug)]
        #[error("value {value:?} is {}", .$field)]
        struct $name {
            $field: $ty,
        }
    };
}

format_in_body!(FieldFromCaller { value: i32 });

// Format string in the body, `.0` from the caller.
macro_rules! args_from_caller {
    ($name:ident, $($args:tt)*) => {
        #[derive(Error, Debug)]
        #[error("{} then {0}" $($args)*)]
        struct $name(u8);
    };
}

args_from_caller!(IndexFromCaller, , .0 * 2);

// Enum variants and their `transparent` attribute from the caller, the derive from the body.
macro_rules! enum_in_body {
    ($name:ident { $($(#[$attr:meta])* $variant:ident($ty:ty),)* }) => {
        #[derive(Error, Debug)]
        enum $name {
            $($(#[$attr])* $variant(#[from] $ty),)*
        }
    };
}

enum_in_body!(TransparentFromCaller {
    #[error(transparent)]
    Io(io::Error),
    #[error("parse: {0}")]
    Parse(std::num::ParseIntError),
});

// The derive from the caller, the enum and its `transparent` variant from the body.
macro_rules! derive_from_caller {
    ($(#[$attr:meta])* $name:ident) => {
        $(#[$attr])*
        enum $name {
            #[error(transparent)]
            Io(#[from] io::Error),
            #[error("other {code}")]
            Other { code: u8 },
            #[error(transparent)]
            Boxed { inner: Box<dyn std::error::Error + Send + Sync> },
        }
    };
}

derive_from_caller!(#[derive(Error, Debug)] TransparentInBody);

// A source found by its name, and a struct-level `transparent`, both from the caller.
macro_rules! struct_attrs_from_caller {
    ($(#[$attr:meta])* $name:ident($ty:ty)) => {
        #[derive(Error, Debug)]
        $(#[$attr])*
        struct $name(#[source] $ty, u8);
    };
}

struct_attrs_from_caller!(#[error("code {1}")] TupleSource(io::Error));

// Field types substituted as `$ty:ty` fragments: a type parameter still gets its inferred bound,
// an `Option` source is still looked into.
macro_rules! typed_fields {
    ($name:ident<$param:ident> { $($field:ident: $ty:ty),* }) => {
        #[derive(Error, Debug)]
        #[error("value {value}")]
        struct $name<$param> {
            $($field: $ty,)*
        }
    };
}

typed_fields!(Generic<T> { value: T, source: Option<io::Error> });

#[test]
fn substituted_field_types() {
    let some = Generic { value: 1.5, source: Some(io::Error::other("cause")) };
    assert_eq!(some.to_string(), "value 1.5");
    assert_eq!(some.source().unwrap().to_string(), "cause");
    assert!(Generic { value: "v", source: None }.source().is_none());
}

#[test]
fn format_string_and_fields_from_different_sides() {
    let named = NamedFromCaller { code: 7, cause: io::Error::other("inner") };
    assert_eq!(named.to_string(), "code 7, 7 [8]");
    assert_eq!(named.source().unwrap().to_string(), "inner");
    assert_eq!(PositionalFromCaller(3, 4).to_string(), "3/4");
    assert_eq!(ExprFromCaller { code: 21 }.to_string(), "twice 42");
    assert_eq!(FieldFromCaller { value: -2 }.to_string(), "value -2 is -2");
    assert_eq!(IndexFromCaller(5).to_string(), "10 then 5");
    let tuple = TupleSource(io::Error::other("cause"), 9);
    assert_eq!(tuple.to_string(), "code 9");
    assert_eq!(tuple.source().unwrap().to_string(), "cause");
}

#[test]
fn transparent_variants_from_either_side() {
    let io = TransparentFromCaller::from(io::Error::other("disk"));
    assert_eq!(io.to_string(), "disk");
    assert!(io.source().is_none());
    let parse = TransparentFromCaller::from("x".parse::<u8>().unwrap_err());
    assert_eq!(parse.to_string(), "parse: invalid digit found in string");
    assert!(parse.source().is_some());

    let io = TransparentInBody::from(io::Error::other("disk"));
    assert_eq!(io.to_string(), "disk");
    assert_eq!(TransparentInBody::Other { code: 4 }.to_string(), "other 4");
    let boxed = TransparentInBody::Boxed { inner: Box::new(io::Error::other("boxed")) };
    assert_eq!(boxed.to_string(), "boxed");
}
