use faultweave::Error;
use std::io;
use std::num::ParseIntError;

#[derive(Error, Debug)]
pub enum LoadError {
    #[error("read failed")]
    Read(#[from] io::Error),
    #[error("bad number")]
    Parse(#[from] ParseIntError),
    Missing,
}

fn load(path: &str) -> Result<u32, LoadError> {
    let text = std::fs::read_to_string(path)?;
    let number = text.trim().parse()?;
    Ok(number)
}

fn main() {
    let _ = load("config.txt").map_err(|error| error.to_string());
}
