//! Run-pass tests: error types that must derive, compile warning-free and behave. One test crate
//! with a module per topic, so the suite links once.

mod backtrace_stable;
mod boxed_sources;
mod display;
mod format_args;
mod from;
mod generics;
mod macro_made;
mod macros;
mod names;
mod runtime_helpers;
mod shadowing;
mod source;
mod transparent;
