// Errors defined by `macro_rules!`: names, types, visibilities, attributes and format arguments
// substituted from the macro's input reach the derive as macro fragments.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::error::Error as _;
use std::io;

use faultweave::Error;

// The format string and the field names come from the same input, so `{code}` finds the field.
macro_rules! wrapper {
    ($name:ident { $code:ident: $code_ty:ty, $cause:ident: $ty:ty }, $msg:tt, $extra:expr) => {
        #[derive(Error, Debug)]
        #[error($msg, $extra)]
        struct $name {
            $code: $code_ty,
            #[source]
            $cause: $ty,
        }
    };
}

wrapper!(Wrapped { code: u8, cause: io::Error }, "wrapped {code}, {}", 40 + 2);

// The display attribute comes from the input; `{0}` binds the field under the format string's
// own span, so it resolves whatever the macro's hygiene.
macro_rules! tuple_error {
    ($(#[$attr:meta])* $vis:vis $name:ident($ty:ty)) => {
        #[derive(Error, Debug)]
        $(#[$attr])*
        $vis struct $name(pub $ty);
    };
}

tuple_error!(
    /// Documented through the macro.
    #[error("code {0:#06x} ({})", .0 + 1)]
    pub(crate) Code(u16)
);

macro_rules! transparent_over {
    ($name:ident, $ty:ty) => {
        #[derive(Error, Debug)]
        #[error(transparent)]
        struct $name(#[from] $ty);
    };
}

transparent_over!(OverIo, io::Error);

macro_rules! enum_error {
    ($name:ident { $($variant:ident($ty:ty) => $msg:tt,)* }) => {
        #[derive(Error, Debug)]
        enum $name {
            $(
                #[error($msg)]
                $variant(#[from] $ty),
            )*
        }
    };
}

enum_error!(Several {
    Io(io::Error) => "io: {0}",
    Parse(std::num::ParseIntError) => "parse: {0}",
});

#[test]
fn substituted_fragments() {
    let wrapped = Wrapped { cause: io::Error::other("inner"), code: 3 };
    assert_eq!(wrapped.to_string(), "wrapped 3, 42");
    assert_eq!(wrapped.source().unwrap().to_string(), "inner");

    assert_eq!(Code(255).to_string(), "code 0x00ff (256)");

    let over = OverIo::from(io::Error::other(Code(1)));
    assert_eq!(over.to_string(), "code 0x0001 (2)");
    assert!(over.source().is_none());

    let several = Several::from(io::Error::other("disk"));
    assert_eq!(several.to_string(), "io: disk");
    assert!(several.source().is_some());
    let parse = Several::from("x".parse::<u8>().unwrap_err());
    assert_eq!(parse.to_string(), "parse: invalid digit found in string");
}

// A format string passed as a `$msg:literal` fragment reaches the derive wrapped in an invisible
// group; it must read like the literal itself.
macro_rules! unit_error {
    ($name:ident, $msg:literal) => {
        #[derive(Error, Debug)]
        #[error($msg)]
        struct $name;
    };
}

unit_error!(FromLiteral, "from a literal fragment {{}}");

macro_rules! tuple_error {
    ($name:ident, $msg:literal) => {
        #[derive(Error, Debug)]
        #[error($msg)]
        struct $name(u8);
    };
}

tuple_error!(WithField, "value {0:03}");

#[test]
fn literal_fragment_as_format_string() {
    assert_eq!(FromLiteral.to_string(), "from a literal fragment {}");
    assert_eq!(WithField(7).to_string(), "value 007");
}

// `self` in generated bodies carries the span of a user token (the `transparent` keyword, the
// source field's name); when that token comes from a macro's input, `self` must still name the
// generated method's receiver.
macro_rules! forwarded_attrs {
    ($(#[$m:meta])* $name:ident($ty:ty)) => {
        #[derive(Error, Debug)]
        $(#[$m])*
        struct $name($ty);
    };
}

forwarded_attrs!(#[error(transparent)] Transparent(io::Error));

macro_rules! named_source {
    ($name:ident, $field:ident) => {
        #[derive(Error, Debug)]
        #[error("wrapped")]
        struct $name {
            $field: io::Error,
        }
    };
}

named_source!(NamedSource, source);

#[test]
fn self_resolves_whatever_macro_its_span_comes_from() {
    let transparent = Transparent(io::Error::other("inner"));
    assert_eq!(transparent.to_string(), "inner");
    let named = NamedSource { source: io::Error::other("cause") };
    assert_eq!(named.source().map(ToString::to_string).as_deref(), Some("cause"));
}
