//! The derive macro of `faultweave`. The derive itself is C++ (see `core/`), linked into this
//! crate by the build script; `bridge.rs` carries tokens between the compiler and it.
//!
//! Users depend on the `faultweave` crate, which re-exports this derive.

use proc_macro::TokenStream;

// The bridge as the build script compiled it, optimised; as a module of this crate (unoptimised
// in dev builds) when that compile failed, and for its unit tests.
#[cfg(all(faultweave_bridge_built, not(test)))]
extern crate faultweave_derive_bridge as bridge;
#[cfg(any(not(faultweave_bridge_built), test))]
mod bridge;

extern "C" {
    fn faultweave_derive_error(
        input: *const u8,
        input_len: usize,
        options: u32,
        output: *mut *mut u8,
        output_len: *mut usize,
    ) -> i32;
    fn faultweave_free(buffer: *mut u8, len: usize);
}

/// Derives `std::error::Error`, and `Display` and `From` where the helper attributes ask for
/// them. Documented in the `faultweave` crate, which re-exports it.
#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    let options = if cfg!(faultweave_nightly) { bridge::OPTION_PROVIDE } else { 0 };
    let core = bridge::Core { derive: faultweave_derive_error, free: faultweave_free, options };
    // SAFETY: the two functions are the core's own, linked into this crate by the build script.
    unsafe { bridge::derive(input, &core) }
}

#[cfg(test)]
mod tests {
    /// The build script compiles the bridge optimised and the derive links it; falling back to
    /// the module is meant for odd toolchains, not for this one. (`bridge.log` in the build
    /// script's output directory says why it fell back.) The constant is the build script's
    /// verdict.
    #[test]
    #[allow(clippy::assertions_on_constants)]
    fn the_bridge_is_the_optimised_crate() {
        assert!(cfg!(faultweave_bridge_built));
    }
}
