#![doc = include_str!("crate_doc.md")]
#![cfg_attr(faultweave_nightly, feature(error_generic_member_access))]

pub use faultweave_derive::Error;

// The README's example is compiled and run with the other doctests.
#[cfg(doctest)]
#[doc = include_str!("../../README.md")]
struct ReadmeDoctests;

/// Helpers that the generated code names. Not a public interface: it may change in any release.
#[doc(hidden)]
pub mod __private {
    use core::fmt::Display;
    use std::error::Error;
    use std::panic::UnwindSafe;
    use std::path::{self, Path, PathBuf};

    mod sealed {
        pub trait AsDynError {}
        pub trait AsDisplay {}
        #[cfg(faultweave_nightly)]
        pub trait Provide {}
    }

    /// Views a source field as `&dyn Error`, whether it holds a concrete error or an already
    /// erased one (`Box<dyn Error>`, with any of `Send` and `Sync`, reaches the `dyn` impls through
    /// auto-deref).
    pub trait AsDynError<'a>: sealed::AsDynError {
        fn as_dyn_error(&self) -> &(dyn Error + 'a);
    }

    impl<T: Error> sealed::AsDynError for T {}
    impl<'a, T: Error + 'a> AsDynError<'a> for T {
        #[inline]
        fn as_dyn_error(&self) -> &(dyn Error + 'a) {
            self
        }
    }

    macro_rules! as_dyn_error_for_dyn {
        ($($ty:ty),*) => {$(
            impl<'a> sealed::AsDynError for $ty {}
            impl<'a> AsDynError<'a> for $ty {
                #[inline]
                fn as_dyn_error(&self) -> &(dyn Error + 'a) {
                    self
                }
            }
        )*};
    }

    as_dyn_error_for_dyn!(
        dyn Error + 'a,
        dyn Error + Send + 'a,
        dyn Error + Sync + 'a,
        dyn Error + Send + Sync + 'a,
        dyn Error + Send + Sync + UnwindSafe + 'a
    );

    /// What a `{field}` placeholder formats. Generated code calls it on a reference to the field,
    /// so method lookup first tries the field's own type (paths, which show through
    /// `.display()`) and only then the reference (everything that is `Display` as it is).
    pub trait AsDisplay<'a>: sealed::AsDisplay {
        type Target: Display;
        fn as_display(&'a self) -> Self::Target;
    }

    impl<T: Display + ?Sized> sealed::AsDisplay for &T {}
    impl<'a, T: Display + ?Sized + 'a> AsDisplay<'a> for &T {
        type Target = &'a T;
        #[inline]
        fn as_display(&'a self) -> &'a T {
            self
        }
    }

    impl sealed::AsDisplay for Path {}
    impl<'a> AsDisplay<'a> for Path {
        type Target = path::Display<'a>;
        #[inline]
        fn as_display(&'a self) -> path::Display<'a> {
            self.display()
        }
    }

    impl sealed::AsDisplay for PathBuf {}
    impl<'a> AsDisplay<'a> for PathBuf {
        type Target = path::Display<'a>;
        #[inline]
        fn as_display(&'a self) -> path::Display<'a> {
            self.display()
        }
    }

    /// Passes a request on to a source field's own `provide`, for concrete and erased errors
    /// alike.
    #[cfg(faultweave_nightly)]
    pub trait FaultweaveProvide: sealed::Provide {
        fn faultweave_provide<'a>(&'a self, request: &mut std::error::Request<'a>);
    }

    #[cfg(faultweave_nightly)]
    impl<E: Error + ?Sized> sealed::Provide for E {}
    #[cfg(faultweave_nightly)]
    impl<E: Error + ?Sized> FaultweaveProvide for E {
        #[inline]
        fn faultweave_provide<'a>(&'a self, request: &mut std::error::Request<'a>) {
            self.provide(request);
        }
    }
}
