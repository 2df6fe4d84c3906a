// `From` impls of `#[from]` fields: `?` converts into the error, which keeps the value as its
// field and its source.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::error::Error as StdError;
use std::fmt;
use std::io;
use std::num::ParseIntError;

use faultweave::Error;

#[derive(Error, Debug, PartialEq)]
#[error("leaf {0}")]
struct Leaf(u8);

#[derive(Error, Debug)]
enum AppError {
    #[error("io failed")]
    Io(#[from] io::Error),
    #[error("bad number {0}")]
    Parse(#[from] ParseIntError),
    #[error("named leaf")]
    Named {
        #[from]
        leaf: Leaf,
    },
    #[error("formatting")]
    Fmt(#[from] fmt::Error),
    #[error("not converted {0}")]
    Other(u8),
}

#[derive(Error, Debug)]
#[error("struct from")]
struct NamedFrom {
    #[from]
    source: Leaf,
}

#[derive(Error, Debug)]
#[error("tuple from {0}")]
struct TupleFrom(#[from] Leaf);

#[derive(Error, Debug)]
#[error("from and source on one field")]
struct FromAndSource(
    #[from]
    #[source]
    Leaf,
);

#[derive(Error, Debug)]
#[error("optional from")]
struct OptionalFrom {
    #[from]
    source: Option<Leaf>,
}

#[derive(Error, Debug)]
#[error("raw named")]
struct RawNamed {
    #[from]
    r#ref: Leaf,
}

#[derive(Error, Debug)]
#[error("boxed from")]
struct BoxedFrom(#[from] Box<dyn StdError + Send + Sync>);

#[derive(Error, Debug)]
enum OptionalVariant {
    #[error("maybe")]
    Maybe(#[from] Option<Leaf>),
    #[error("parse")]
    Parse {
        #[from]
        cause: Option<ParseIntError>,
    },
}

fn parse(text: &str) -> Result<u8, AppError> {
    Ok(text.parse::<u8>()?)
}

fn read(kind: io::ErrorKind) -> Result<(), AppError> {
    Err(io::Error::from(kind))?
}

fn leaf(code: u8) -> Result<(), Leaf> {
    Err(Leaf(code))
}

fn named(code: u8) -> Result<(), AppError> {
    leaf(code)?;
    Ok(())
}

fn write_fails() -> Result<(), AppError> {
    Err(fmt::Error)?
}

fn through_struct(code: u8) -> Result<(), NamedFrom> {
    leaf(code)?;
    Ok(())
}

#[test]
fn question_mark_converts_into_enum_variants() {
    assert_eq!(parse("7").unwrap(), 7);

    let parsed = parse("x").unwrap_err();
    assert!(matches!(&parsed, AppError::Parse(inner) if inner == &"x".parse::<u8>().unwrap_err()));
    assert_eq!(parsed.source().unwrap().to_string(), "invalid digit found in string");
    assert_eq!(parsed.to_string(), "bad number invalid digit found in string");

    let io = read(io::ErrorKind::NotFound).unwrap_err();
    assert!(matches!(&io, AppError::Io(inner) if inner.kind() == io::ErrorKind::NotFound));
    assert_eq!(io.to_string(), "io failed");

    let named = named(4).unwrap_err();
    assert!(matches!(&named, AppError::Named { leaf } if *leaf == Leaf(4)));
    assert_eq!(named.source().unwrap().to_string(), "leaf 4");

    assert!(matches!(write_fails().unwrap_err(), AppError::Fmt(fmt::Error)));
    assert!(AppError::Other(1).source().is_none());
}

#[test]
fn structs_convert_from_their_field() {
    let named = through_struct(2).unwrap_err();
    assert_eq!(named.source, Leaf(2));
    assert_eq!(named.source().unwrap().to_string(), "leaf 2");

    let tuple = TupleFrom::from(Leaf(3));
    assert_eq!(tuple.0, Leaf(3));
    assert_eq!(tuple.to_string(), "tuple from leaf 3");

    let both = FromAndSource::from(Leaf(5));
    assert_eq!(both.0, Leaf(5));
    assert!(both.source().unwrap().is::<Leaf>());

    let raw = RawNamed::from(Leaf(6));
    assert_eq!(raw.r#ref, Leaf(6));
    assert_eq!(raw.source().unwrap().to_string(), "leaf 6");

    let boxed = BoxedFrom::from(Box::<dyn StdError + Send + Sync>::from("text"));
    assert_eq!(boxed.source().unwrap().to_string(), "text");
}

#[test]
fn an_option_field_converts_from_its_inner_type() {
    let optional = OptionalFrom::from(Leaf(8));
    assert_eq!(optional.source, Some(Leaf(8)));
    assert_eq!(optional.source().unwrap().to_string(), "leaf 8");

    let maybe = OptionalVariant::from(Leaf(9));
    assert!(matches!(&maybe, OptionalVariant::Maybe(Some(Leaf(9)))));
    assert_eq!(maybe.source().unwrap().to_string(), "leaf 9");

    let parse = OptionalVariant::from("-".parse::<u8>().unwrap_err());
    assert!(matches!(&parse, OptionalVariant::Parse { cause: Some(_) }));
    assert!(parse.source().is_some());
    assert!(OptionalVariant::Parse { cause: None }.source().is_none());
}
