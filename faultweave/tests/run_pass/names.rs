// Field names in format strings: keywords declared raw, named by their plain spelling, and
// identifiers beyond ASCII.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use faultweave::Error;

#[derive(Error, Debug)]
#[error("unknown {type} `{r#type}` in {match:?}")]
struct Keywords {
    r#type: String,
    r#match: Option<u8>,
}

#[derive(Error, Debug)]
#[error("{größe} bytes exceed {grenze_ä:?}, {größe:>5}|")]
struct Unicode {
    größe: u32,
    grenze_ä: u32,
}

#[derive(Error, Debug)]
enum Variants {
    #[error("{loop} of {名前}")]
    Named { r#loop: u8, 名前: &'static str },
}

#[test]
fn keywords_named_without_their_raw_prefix() {
    let error = Keywords { r#type: "field".into(), r#match: Some(3) };
    assert_eq!(error.to_string(), "unknown field `field` in Some(3)");
}

#[test]
fn identifiers_beyond_ascii() {
    assert_eq!(Unicode { größe: 42, grenze_ä: 7 }.to_string(), "42 bytes exceed 7,    42|");
    assert_eq!(Variants::Named { r#loop: 2, 名前: "x" }.to_string(), "2 of x");
}
