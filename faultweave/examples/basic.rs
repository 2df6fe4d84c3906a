//! A struct and an enum error, printed with their chain of sources.

use std::path::PathBuf;

use faultweave::Error;

#[derive(Error, Debug)]
#[error("cannot read {path}")]
pub struct ReadError {
    path: PathBuf,
    #[source]
    cause: std::io::Error,
}

#[derive(Error, Debug)]
pub enum ConfigError {
    #[error("the configuration could not be loaded")]
    Load(#[from] ReadError),
    #[error("line {line}: unknown key `{key}`")]
    UnknownKey { line: usize, key: String },
}

fn load(path: &str) -> Result<String, ConfigError> {
    let text = std::fs::read_to_string(path)
        .map_err(|cause| ReadError { path: path.into(), cause })?;
    match text.lines().next() {
        Some(first) => Err(ConfigError::UnknownKey { line: 1, key: first.to_owned() }),
        None => Ok(text),
    }
}

fn report(error: &dyn std::error::Error) {
    println!("error: {}", error);
    let mut source = error.source();
    while let Some(cause) = source {
        println!("  caused by: {}", cause);
        source = cause.source();
    }
}

fn main() {
    report(&load("/nonexistent/faultweave.toml").unwrap_err());
    report(&ConfigError::UnknownKey { line: 3, key: "colour".into() });
}
