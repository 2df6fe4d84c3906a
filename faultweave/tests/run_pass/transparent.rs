// `#[error(transparent)]` on structs, variants and whole enums: both `Display` and `source()`
// are the wrapped error's own, and the caller's formatter reaches the wrapped error.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::error::Error as StdError;
use std::fmt;
use std::io;

use faultweave::Error;

// Pads its text, so that a test can see whether the caller's formatter got through.
#[derive(Debug)]
struct Padded;

impl fmt::Display for Padded {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.pad("padded")
    }
}

impl StdError for Padded {}

#[derive(Error, Debug)]
#[error("leaf")]
struct Leaf;

#[derive(Error, Debug)]
#[error("middle")]
struct Middle {
    source: Leaf,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct TupleWrapper(Middle);

#[derive(Error, Debug)]
#[error(transparent)]
struct NamedWrapper {
    inner: Middle,
}

// The wrapped error's source is forwarded even when the field would be a source by its name or
// by `#[from]`.
#[derive(Error, Debug)]
#[error(transparent)]
struct NamedSource {
    source: Middle,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct FromWrapper(#[from] Middle);

#[derive(Error, Debug)]
#[error(transparent)]
struct BoxedWrapper(Box<dyn StdError + Send + Sync>);

#[derive(Error, Debug)]
#[error(transparent)]
struct PaddedWrapper(Padded);

#[derive(Error, Debug)]
enum Variants {
    #[error(transparent)]
    Tuple(Middle),
    #[error(transparent)]
    Named { inner: Middle },
    #[error(transparent)]
    Io(#[from] io::Error),
    #[error(transparent)]
    Padded(Padded),
    #[error("own {0}")]
    Own(u8),
}

// Every variant without an attribute of its own is transparent.
#[derive(Error, Debug)]
#[error(transparent)]
enum AllTransparent {
    Middle(Middle),
    Leaf {
        leaf: Leaf,
    },
    Boxed(Box<dyn StdError + Send + Sync>),
    #[error("own {code}")]
    Own {
        code: u8,
        #[source]
        cause: Leaf,
    },
}

fn middle() -> Middle {
    Middle { source: Leaf }
}

/// The wrapper shows the wrapped error's text and has exactly its source.
fn forwards(outer: &dyn StdError, inner: &dyn StdError) -> bool {
    let same_source = match (outer.source(), inner.source()) {
        (Some(left), Some(right)) => std::ptr::addr_eq(left, right),
        (None, None) => true,
        _ => false,
    };
    outer.to_string() == inner.to_string() && same_source
}

#[test]
fn structs_forward_display_and_source() {
    let tuple = TupleWrapper(middle());
    assert!(forwards(&tuple, &tuple.0));
    assert_eq!(tuple.to_string(), "middle");
    assert!(tuple.source().unwrap().is::<Leaf>());

    let named = NamedWrapper { inner: middle() };
    assert!(forwards(&named, &named.inner));

    let by_name = NamedSource { source: middle() };
    assert!(forwards(&by_name, &by_name.source));

    let from = FromWrapper::from(middle());
    assert!(forwards(&from, &from.0));

    let boxed = BoxedWrapper(Box::new(middle()));
    assert!(forwards(&boxed, &*boxed.0));
    assert!(boxed.source().unwrap().is::<Leaf>());

    let io = BoxedWrapper(Box::new(io::Error::other("os says no")));
    assert_eq!(io.to_string(), "os says no");
    assert!(io.source().is_none());
}

#[test]
fn the_callers_formatter_reaches_the_wrapped_error() {
    assert_eq!(format!("[{:>8}]", PaddedWrapper(Padded)), "[  padded]");
    assert_eq!(format!("[{:-<9}]", Variants::Padded(Padded)), "[padded---]");
}

#[test]
fn transparent_variants_forward() {
    let tuple = Variants::Tuple(middle());
    let Variants::Tuple(inner) = &tuple else { unreachable!() };
    assert!(forwards(&tuple, inner));

    let named = Variants::Named { inner: middle() };
    let Variants::Named { inner } = &named else { unreachable!() };
    assert!(forwards(&named, inner));

    let io = Variants::from(io::Error::other(Leaf));
    assert_eq!(io.to_string(), "leaf");
    let Variants::Io(inner) = &io else { unreachable!() };
    assert!(forwards(&io, inner));

    let own = Variants::Own(2);
    assert_eq!(own.to_string(), "own 2");
    assert!(own.source().is_none());
}

#[test]
fn an_enum_level_transparent_applies_to_each_variant() {
    let middle = AllTransparent::Middle(middle());
    assert_eq!(middle.to_string(), "middle");
    assert!(middle.source().unwrap().is::<Leaf>());

    let leaf = AllTransparent::Leaf { leaf: Leaf };
    assert_eq!(leaf.to_string(), "leaf");
    assert!(leaf.source().is_none());

    let boxed = AllTransparent::Boxed(Box::new(NamedSource { source: self::middle() }));
    assert_eq!(boxed.to_string(), "middle");
    assert!(boxed.source().unwrap().is::<Leaf>());

    let own = AllTransparent::Own { code: 1, cause: Leaf };
    assert_eq!(own.to_string(), "own 1");
    assert!(own.source().unwrap().is::<Leaf>());
}

// The display on the enum, `#[error(transparent)]` on the one variant that wraps another error:
// that variant forwards, the others show the enum's display against their own fields.
#[derive(Error, Debug)]
#[error("config error: {0}")]
enum ConfigError {
    #[error(transparent)]
    Io(#[from] io::Error),
    Key(String),
    #[error(transparent)]
    Other { inner: Box<dyn StdError + Send + Sync> },
}

#[test]
fn a_variants_own_transparency_wins_over_the_enum_display() {
    let io = ConfigError::from(io::Error::other("disk full"));
    assert_eq!(io.to_string(), "disk full");
    assert!(io.source().is_none());
    let key = ConfigError::Key("colour".into());
    assert_eq!(key.to_string(), "config error: colour");
    assert!(key.source().is_none());
    let other = ConfigError::Other { inner: Box::new(middle()) };
    let ConfigError::Other { inner } = &other else { unreachable!() };
    assert!(forwards(&other, inner.as_ref()));
    assert_eq!(other.to_string(), "middle");
}
