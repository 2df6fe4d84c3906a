// `source()` of derived errors: which field is the source, how `Option` and boxed sources are
// read, and that the chain can be walked to its end.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::error::Error as StdError;
use std::io;
use std::sync::Arc;

use faultweave::Error;

#[derive(Error, Debug)]
#[error("leaf")]
struct Leaf;

#[derive(Error, Debug)]
#[error("by attribute")]
struct ByAttribute {
    #[source]
    cause: Leaf,
}

#[derive(Error, Debug)]
#[error("by name: {source}")]
struct ByName {
    source: Leaf,
}

#[derive(Error, Debug)]
#[error("positional {0}")]
struct Positional(u8, #[source] Leaf);

// `#[source]` on another field wins over a field that is only named `source`.
#[derive(Error, Debug)]
#[error("attribute over name: {source}")]
struct AttributeOverName {
    source: &'static str,
    #[source]
    cause: Leaf,
}

// Only a `Backtrace` type makes a backtrace field, not the name.
#[derive(Error, Debug)]
#[error("{backtrace}")]
struct NamedBacktrace {
    backtrace: &'static str,
    source: Leaf,
}

static LEAF: Leaf = Leaf;

#[derive(Error, Debug)]
#[error("borrowed for ever")]
struct StaticRef {
    #[source]
    cause: &'static Leaf,
}

#[derive(Error, Debug)]
#[error("optional")]
struct Optional {
    #[source]
    cause: Option<Leaf>,
}

#[derive(Error, Debug)]
#[error("optional by name")]
struct OptionalByName {
    source: Option<io::Error>,
}

#[derive(Error, Debug)]
#[error("boxed")]
struct Boxed(#[source] Box<dyn StdError + Send + Sync>);

#[derive(Error, Debug)]
#[error("boxed, not thread-safe")]
struct BoxedLocal {
    source: Box<dyn StdError>,
}

#[derive(Error, Debug)]
#[error("optional box")]
struct OptionalBoxed {
    source: Option<Box<dyn StdError + Send + Sync + 'static>>,
}

#[derive(Error, Debug)]
#[error("shared")]
struct Shared {
    source: Arc<Leaf>,
}

#[derive(Error, Debug)]
#[error("implied by from")]
struct ImpliedByFrom {
    #[from]
    inner: Leaf,
}

#[derive(Error, Debug)]
#[error("no source {0}")]
struct NoSource(&'static str);

#[derive(Error, Debug)]
enum Variants {
    #[error("attribute")]
    Attribute(#[source] Leaf),
    #[error("name")]
    Name { source: io::Error },
    #[error("optional")]
    Optional(#[source] Option<Leaf>),
    #[error("boxed")]
    Boxed {
        #[source]
        cause: Box<dyn StdError + Send + Sync>,
    },
    #[error("from")]
    From(#[from] ByAttribute),
    #[error("none")]
    Nothing,
    #[error("none either {0}")]
    NoField(u8),
}

fn leaf_io() -> io::Error {
    io::Error::other(Leaf)
}

/// The messages of `error` and of every source after it, in chain order.
fn chain(error: &dyn StdError) -> Vec<String> {
    let mut messages = vec![error.to_string()];
    let mut next = error.source();
    while let Some(source) = next {
        messages.push(source.to_string());
        next = source.source();
    }
    messages
}

fn is_leaf(source: Option<&(dyn StdError + 'static)>) -> bool {
    source.is_some_and(<dyn StdError>::is::<Leaf>)
}

/// Whether `source` is the very value `field`, not a copy or a wrapper of it.
fn is_field<T: ?Sized>(source: Option<&(dyn StdError + 'static)>, field: &T) -> bool {
    source.is_some_and(|source| std::ptr::addr_eq(source, std::ptr::from_ref(field)))
}

#[test]
fn the_chosen_field_is_the_source() {
    let by_attribute = ByAttribute { cause: Leaf };
    assert!(is_field(by_attribute.source(), &by_attribute.cause));

    let by_name = ByName { source: Leaf };
    assert!(is_field(by_name.source(), &by_name.source));
    assert_eq!(by_name.to_string(), "by name: leaf");

    let named_backtrace = NamedBacktrace { backtrace: "not one", source: Leaf };
    assert!(is_field(named_backtrace.source(), &named_backtrace.source));
    assert_eq!(named_backtrace.to_string(), "not one");

    assert!(is_field(StaticRef { cause: &LEAF }.source(), &LEAF));

    let positional = Positional(1, Leaf);
    assert!(is_field(positional.source(), &positional.1));

    let over_name = AttributeOverName { source: "text", cause: Leaf };
    assert!(is_field(over_name.source(), &over_name.cause));
    assert_eq!(over_name.to_string(), "attribute over name: text");

    let implied = ImpliedByFrom { inner: Leaf };
    assert!(is_field(implied.source(), &implied.inner));

    // An `Arc` is an error itself, so the source is the `Arc`, not what it points to.
    let shared = Shared { source: Arc::new(Leaf) };
    assert!(is_field(shared.source(), &shared.source));
    assert!(NoSource("x").source().is_none());
    assert!(Leaf.source().is_none());
}

#[test]
fn option_sources_are_none_when_empty() {
    assert!(is_leaf(Optional { cause: Some(Leaf) }.source()));
    assert!(Optional { cause: None }.source().is_none());

    let with_io = OptionalByName { source: Some(leaf_io()) };
    assert_eq!(with_io.source().unwrap().to_string(), "leaf");
    assert!(OptionalByName { source: None }.source().is_none());

    assert!(is_leaf(OptionalBoxed { source: Some(Box::new(Leaf)) }.source()));
    assert!(OptionalBoxed { source: None }.source().is_none());
}

#[test]
fn boxed_sources_are_the_boxed_error() {
    // The source is the error inside the box, so it downcasts to its own type.
    let boxed = Boxed(Box::new(Leaf));
    assert!(is_leaf(boxed.source()));
    assert!(is_field(boxed.source(), &*boxed.0));

    assert!(is_leaf(BoxedLocal { source: Box::new(Leaf) }.source()));
}

#[test]
fn enum_sources_per_variant() {
    let cases: [(Variants, Option<&str>); 8] = [
        (Variants::Attribute(Leaf), Some("leaf")),
        (Variants::Name { source: leaf_io() }, Some("leaf")),
        (Variants::Optional(Some(Leaf)), Some("leaf")),
        (Variants::Optional(None), None),
        (Variants::Boxed { cause: Box::new(leaf_io()) }, Some("leaf")),
        (Variants::From(ByAttribute { cause: Leaf }), Some("by attribute")),
        (Variants::Nothing, None),
        (Variants::NoField(3), None),
    ];
    for (error, expected) in &cases {
        assert_eq!(error.source().map(ToString::to_string).as_deref(), *expected, "{error}");
    }
}

#[test]
fn chains_walk_to_the_end() {
    let error = Variants::From(ByAttribute { cause: Leaf });
    assert_eq!(chain(&error), ["from", "by attribute", "leaf"]);

    let nested = Boxed(Box::new(Variants::Boxed { cause: Box::new(ByName { source: Leaf }) }));
    assert_eq!(chain(&nested), ["boxed", "boxed", "by name: leaf", "leaf"]);

    let through_io = Variants::Name { source: io::Error::other(Optional { cause: Some(Leaf) }) };
    assert_eq!(chain(&through_io), ["name", "optional", "leaf"]);
}
