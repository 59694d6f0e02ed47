"""Writing the generators' outputs."""
import os


def write_if_changed(path, data, encoding='utf-8'):
    """Writes data (text, encoded with encoding, or bytes) to path unless the file already
    holds exactly these bytes, so that an unchanged output keeps its time stamp and the
    build does not redo what depends on it."""
    if isinstance(data, str):
        data = data.encode(encoding)
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    with open(path, 'wb') as f:
        f.write(data)
