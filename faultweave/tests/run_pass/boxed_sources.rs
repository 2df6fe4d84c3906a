// Every boxed trait-object source: `Box<dyn Error>` with any of `Send`, `Sync` and `'static`, as a
// `#[source]` field, behind `#[error(transparent)]` and in enum variants.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::error::Error as StdError;
use std::io;

use faultweave::Error;

macro_rules! boxed_sources {
    ($($module:ident: $boxed:ty,)*) => {$(
        mod $module {
            use super::{assert_forwards, Error, StdError};

            #[derive(Error, Debug)]
            #[error("outer")]
            pub struct Source(#[source] pub $boxed);

            #[derive(Error, Debug)]
            #[error(transparent)]
            pub struct Transparent(#[from] pub $boxed);

            #[derive(Error, Debug)]
            pub enum Variants {
                #[error("source")]
                Source(#[source] $boxed),
                #[error("optional")]
                Optional { source: Option<$boxed> },
                #[error(transparent)]
                Transparent($boxed),
            }

            pub fn check(make: fn() -> $boxed) {
                let source = Source(make());
                assert_eq!(source.to_string(), "outer");
                assert_eq!(source.source().unwrap().to_string(), "inner");
                let transparent = Transparent::from(make());
                assert_forwards(&transparent, transparent.0.as_ref());
                assert_eq!(Variants::Source(make()).source().unwrap().to_string(), "inner");
                let optional = Variants::Optional { source: Some(make()) };
                assert_eq!(optional.source().unwrap().to_string(), "inner");
                assert!(Variants::Optional { source: None }.source().is_none());
                let variant = Variants::Transparent(make());
                let Variants::Transparent(inner) = &variant else { unreachable!() };
                assert_forwards(&variant, inner.as_ref());
            }
        }
    )*};
}

boxed_sources!(
    plain: Box<dyn StdError>,
    plain_static: Box<dyn StdError + 'static>,
    send: Box<dyn StdError + Send>,
    send_static: Box<dyn StdError + Send + 'static>,
    sync: Box<dyn StdError + Sync>,
    sync_static: Box<dyn StdError + Sync + 'static>,
    send_sync: Box<dyn StdError + Send + Sync>,
    send_sync_static: Box<dyn StdError + Send + Sync + 'static>,
);

/// The outer error shows the inner one's text and has exactly its source.
fn assert_forwards(outer: &dyn StdError, inner: &dyn StdError) {
    assert_eq!(outer.to_string(), inner.to_string());
    assert_eq!(outer.to_string(), "inner");
    let (Some(left), Some(right)) = (outer.source(), inner.source()) else {
        panic!("no source: {outer:?}")
    };
    assert!(std::ptr::addr_eq(left, right));
}

#[derive(Error, Debug)]
#[error("inner")]
struct Inner(#[source] io::Error);

fn inner() -> Inner {
    Inner(io::Error::other("leaf"))
}

#[test]
fn every_boxed_trait_object_works_as_a_source() {
    plain::check(|| Box::new(inner()));
    plain_static::check(|| Box::new(inner()));
    send::check(|| Box::new(inner()));
    send_static::check(|| Box::new(inner()));
    sync::check(|| Box::new(inner()));
    sync_static::check(|| Box::new(inner()));
    send_sync::check(|| Box::new(inner()));
    send_sync_static::check(|| Box::new(inner()));
}
