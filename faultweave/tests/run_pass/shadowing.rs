// Derived impls must not depend on what the user's module calls `Option`, `Some`, `From`,
// `Display`, `core` and the like: the generated code names every item by an absolute path.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

mod shadowed {
    use faultweave::Error;

    pub struct Option;
    pub struct Some;
    pub struct None;
    pub struct Result;
    pub struct Ok;
    pub struct Err;
    pub struct From;
    pub struct Into;
    pub struct Display;
    pub struct Debug;
    pub struct Formatter;
    pub struct AsDynError;
    pub struct AsDisplay;
    pub mod core {}
    pub mod fmt {}

    pub fn shadows_are_in_scope() -> usize {
        let all = (
            Option, Some, None, Result, Ok, Err, From, Into, Display, Debug, Formatter, AsDynError,
            AsDisplay,
        );
        std::mem::size_of_val(&all)
    }

    #[derive(Error, std::fmt::Debug)]
    #[error("leaf")]
    pub struct Leaf;

    #[derive(Error, std::fmt::Debug)]
    #[error("{code} at {path}")]
    pub struct Struct {
        pub code: u8,
        #[source]
        pub cause: ::core::option::Option<Leaf>,
        pub path: std::path::PathBuf,
    }

    #[derive(Error, std::fmt::Debug)]
    pub enum Enum {
        #[error("from {0:?}")]
        Converted(#[from] Leaf),
        #[error(transparent)]
        Transparent(Struct),
        #[error("none")]
        Empty,
    }
}

use std::error::Error as _;

use shadowed::{Enum, Leaf, Struct};

#[test]
fn generated_code_ignores_shadowed_names() {
    assert_eq!(shadowed::shadows_are_in_scope(), 0);

    let with_source = Struct { code: 1, cause: Some(Leaf), path: "/p".into() };
    assert_eq!(with_source.to_string(), "1 at /p");
    assert!(with_source.source().unwrap().is::<Leaf>());
    assert!(Struct { code: 2, cause: None, path: "/q".into() }.source().is_none());

    let converted = Enum::from(Leaf);
    assert_eq!(converted.to_string(), "from Leaf");
    assert!(converted.source().unwrap().is::<Leaf>());

    let transparent = Enum::Transparent(Struct { code: 3, cause: Some(Leaf), path: "/r".into() });
    assert_eq!(transparent.to_string(), "3 at /r");
    assert!(transparent.source().unwrap().is::<Leaf>());
    assert!(Enum::Empty.source().is_none());
}
