// The text that derived `Display` impls write: field placeholders with and without format specs,
// escaped braces, paths, unit structs, and enum variants with their own or the enum's format.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::path::{Path, PathBuf};

use faultweave::Error;

#[derive(Error, Debug)]
#[error("unit struct")]
struct Unit;

#[derive(Error, Debug)]
#[error("{0} then {1}")]
struct Positional(u8, &'static str);

#[derive(Error, Debug)]
#[error("{1}{0}{1}")]
struct Repeated(char, char);

#[derive(Error, Debug)]
#[error("{name} has {count} items")]
struct Named {
    name: String,
    count: u32,
}

#[derive(Error, Debug)]
#[error("type is {r#type}, match is {r#match:?}")]
struct RawField {
    r#type: &'static str,
    r#match: u8,
}

#[derive(Error, Debug)]
#[error("debug {0:?} display {0}")]
struct DebugThenDisplay(&'static str);

#[derive(Error, Debug)]
#[error("[{x:#x}] [{x:X}] [{x:o}] [{x:b}] [{name:>8}] [{name:<6}] [{name:^7}] [{f:.2}] [{f:e}]")]
struct Specs {
    x: u32,
    name: &'static str,
    f: f64,
}

#[derive(Error, Debug)]
#[error("[{0:+}] [{0:05}] [{1:?}] [{1:#?}]")]
struct NumberSpecs(i32, (u8,));

#[derive(Error, Debug)]
#[error("empty braces")]
struct EmptyBraces {}

#[derive(Error, Debug)]
#[error("empty parentheses")]
struct EmptyParens();

#[derive(Error, Debug)]
#[error("{{escaped}} {{0}} a}}b {{")]
struct Escaped;

#[derive(Error, Debug)]
#[error("{{0}} is {0}, {{{0}}} is braced")]
struct EscapedBesideField(u8);

#[derive(Error, Debug)]
#[error("cannot open {path} (also {path:?}), near {dir}")]
struct AtPath {
    path: PathBuf,
    dir: &'static Path,
}

// `{1}` names no field of a one-field struct, so it stays a reference to the attribute's own
// positional arguments.
#[derive(Error, Debug)]
#[error("{0}/{1}/{}", "first", "second")]
struct PositionalArgsOnly {
    value: u8,
}

#[derive(Error, Debug)]
#[error("{007}")]
struct LeadingZeros(u8, u8, u8, u8, u8, u8, u8, &'static str);

#[derive(Error, Debug)]
#[error("quote \" backslash \\ tab\t unicode \u{e9} {0}")]
struct Escapes(u8);

#[derive(Error, Debug)]
#[error(r#"raw "quoted" \n {0}"#)]
struct RawLiteral(u8);

#[derive(Error, Debug)]
#[error("überprüft {0} – ok {1:?} ✓ {{ü}}")]
struct NonAscii(u8, &'static str);

// A lone comma after the format string is no argument.
#[derive(Error, Debug)]
#[rustfmt::skip]
#[error("plain",)]
struct TrailingCommaOnly;

const LIMIT: u8 = 10;

// `{LIMIT}` names no field, so it refers to whatever `LIMIT` names where the impl is compiled.
#[derive(Error, Debug)]
#[error("{value} is over {LIMIT}, code {}", Self::CODE)]
struct InScope {
    value: u8,
}

impl InScope {
    const CODE: u16 = 404;
}

/// Documented, with attributes on every level, discriminants and a `repr`.
#[derive(Error, Debug, Clone, Copy, PartialEq, Eq)]
#[repr(u8)]
enum Annotated {
    /// First.
    #[error("first {}", *self as u8)]
    First = 1,
    #[cfg_attr(all(), doc = "Second.")]
    #[error("second {}", *self as u8)]
    Second = 7,
}

/// Documented fields with visibilities.
#[derive(Error, Debug)]
#[error("{name} {code}")]
pub struct Documented {
    /// The name.
    pub name: &'static str,
    #[doc = "The code."]
    pub(crate) code: u8,
}

#[derive(Error, Debug)]
enum Variants {
    #[error("unit variant")]
    Unit,
    #[error("tuple {0} {1:?}")]
    Tuple(u8, &'static str),
    #[error("named {code:03} {reason}")]
    Named { code: u16, reason: String },
    #[error("{{ braces }}")]
    Braces,
}

#[derive(Error, Debug)]
#[error("e {0}")]
enum Inherited {
    A(u8),
    #[error("b")]
    B,
    C(&'static str),
}

#[derive(Error, Debug)]
#[error("code {code}")]
enum InheritedNamed {
    First { code: u8 },
    Second { code: u16, extra: bool },
}

#[derive(Error, Debug)]
enum Empty {}

fn shown(error: &dyn std::error::Error) -> String {
    error.to_string()
}

#[test]
fn struct_formats() {
    let cases: [(String, &str); 21] = [
        (shown(&Unit), "unit struct"),
        (shown(&EmptyBraces {}), "empty braces"),
        (shown(&EmptyParens()), "empty parentheses"),
        (shown(&Positional(7, "x")), "7 then x"),
        (shown(&Repeated('a', '-')), "-a-"),
        (shown(&Named { name: "cart".to_owned(), count: 3 }), "cart has 3 items"),
        (shown(&RawField { r#type: "kw", r#match: 9 }), "type is kw, match is 9"),
        (shown(&DebugThenDisplay("q\"t")), r#"debug "q\"t" display q"t"#),
        (
            shown(&Specs { x: 255, name: "ab", f: 1234.5678 }),
            "[0xff] [FF] [377] [11111111] [      ab] [ab    ] [  ab   ] [1234.57] [1.2345678e3]",
        ),
        (shown(&NumberSpecs(42, (1,))), "[+42] [00042] [(1,)] [(\n    1,\n)]"),
        (shown(&Escaped), "{escaped} {0} a}b {"),
        (shown(&EscapedBesideField(5)), "{0} is 5, {5} is braced"),
        (
            shown(&AtPath { path: PathBuf::from("/tmp/a b.txt"), dir: Path::new("rel/dir") }),
            r#"cannot open /tmp/a b.txt (also "/tmp/a b.txt"), near rel/dir"#,
        ),
        (shown(&PositionalArgsOnly { value: 1 }), "first/second/first"),
        (shown(&LeadingZeros(0, 1, 2, 3, 4, 5, 6, "seventh")), "seventh"),
        (shown(&Escapes(1)), "quote \" backslash \\ tab\t unicode \u{e9} 1"),
        (shown(&RawLiteral(2)), r#"raw "quoted" \n 2"#),
        (shown(&NonAscii(3, "ja")), "überprüft 3 – ok \"ja\" ✓ {ü}"),
        (shown(&TrailingCommaOnly), "plain"),
        (shown(&InScope { value: 11 }), "11 is over 10, code 404"),
        (shown(&Documented { name: "doc", code: 5 }), "doc 5"),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
    // The field is there to show that `{0}` does not reach it.
    assert_eq!(PositionalArgsOnly { value: 1 }.value, 1);
}

#[test]
fn enum_formats() {
    let cases = [
        (Variants::Unit.to_string(), "unit variant"),
        (Variants::Tuple(1, "two").to_string(), r#"tuple 1 "two""#),
        (Variants::Named { code: 7, reason: "late".to_owned() }.to_string(), "named 007 late"),
        (Variants::Braces.to_string(), "{ braces }"),
        (Inherited::A(3).to_string(), "e 3"),
        (Inherited::B.to_string(), "b"),
        (Inherited::C("see").to_string(), "e see"),
        (InheritedNamed::First { code: 1 }.to_string(), "code 1"),
        (InheritedNamed::Second { code: 300, extra: true }.to_string(), "code 300"),
        (Annotated::First.to_string(), "first 1"),
        (Annotated::Second.to_string(), "second 7"),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
    // An enum without variants gets both impls too, though no value can show them.
    let _: fn(&Empty) -> &dyn std::error::Error = |empty| empty;
}
