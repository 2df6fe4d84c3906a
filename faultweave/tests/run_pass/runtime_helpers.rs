// The helper traits are called the way generated code calls them: method syntax on a pattern
// binding (a reference to the field) or on a field place, so these tests pin method lookup as
// much as the impls.

use std::error::Error;
use std::fmt;
use std::path::{Path, PathBuf};

use faultweave::__private::{AsDisplay as _, AsDynError as _};

#[derive(Debug)]
struct Leaf;

impl fmt::Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("leaf")
    }
}

impl Error for Leaf {}

struct Fields {
    path_buf: PathBuf,
    path: &'static Path,
    number: u32,
    text: &'static str,
    string: String,
    leaf: Leaf,
}

fn fields() -> Fields {
    Fields {
        path_buf: PathBuf::from("/tmp/a b"),
        path: Path::new("rel/c"),
        number: 7,
        text: "t",
        string: "s".to_owned(),
        leaf: Leaf,
    }
}

#[test]
fn as_display_shows_paths_and_keeps_display_types() {
    let Fields { path_buf, path, number, text, string, leaf } = &fields();
    let shown = format!(
        "{}|{}|{}|{}|{}|{}",
        path_buf.as_display(),
        path.as_display(),
        number.as_display(),
        text.as_display(),
        string.as_display(),
        leaf.as_display(),
    );
    assert_eq!(shown, "/tmp/a b|rel/c|7|t|s|leaf");
    // Format specs reach the underlying Display impl.
    assert_eq!(format!("{:>4}", number.as_display()), "   7");
}

struct Sources {
    concrete: Leaf,
    boxed: Box<dyn Error + 'static>,
    boxed_send: Box<dyn Error + Send + 'static>,
    boxed_sync: Box<dyn Error + Send + Sync + 'static>,
    boxed_unwind: Box<dyn Error + Send + Sync + std::panic::UnwindSafe + 'static>,
    optional: Option<Leaf>,
}

fn as_source(sources: &Sources) -> Vec<&(dyn Error + 'static)> {
    vec![
        sources.concrete.as_dyn_error(),
        sources.boxed.as_dyn_error(),
        sources.boxed_send.as_dyn_error(),
        sources.boxed_sync.as_dyn_error(),
        sources.boxed_unwind.as_dyn_error(),
        sources.optional.as_ref().unwrap().as_dyn_error(),
    ]
}

#[test]
fn as_dyn_error_views_concrete_and_boxed_sources() {
    let sources = Sources {
        concrete: Leaf,
        boxed: Box::new(Leaf),
        boxed_send: Box::new(Leaf),
        boxed_sync: Box::new(Leaf),
        boxed_unwind: Box::new(Leaf),
        optional: Some(Leaf),
    };
    let viewed = as_source(&sources);
    assert!(viewed.iter().all(|error| error.to_string() == "leaf"));
    // A boxed source is viewed as the boxed error itself, not as the box.
    let inner: &dyn Error = &*sources.boxed_sync;
    assert!(std::ptr::addr_eq(viewed[3], inner));
}
