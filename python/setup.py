"""Builds the quorvex package with the project's CMake: the extension module
and the bundled database, which is shipped as package data (quorvex/dict).

    python3 -m pip install ./python                          # online
    python3 -m pip install --no-build-isolation ./python     # offline

The offline form uses the setuptools, wheel and pybind11 already installed
(Debian: python3-setuptools python3-wheel pybind11-dev python3-dev cmake g++).
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def project_version() -> str:
    text = (ROOT / "CMakeLists.txt").read_text()
    match = re.search(r"project\(quorvex VERSION ([0-9.]+)", text)
    return match.group(1) if match else "0.0.0"


class CMakeBuild(build_ext):
    """Configures the whole project once, builds _quorvex and the database."""

    def build_extension(self, ext: Extension) -> None:
        build = Path(self.build_temp).resolve() / "cmake"
        args = [
            "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DQX_BUILD_TESTS=OFF",
            "-DQX_BUILD_PYTHON=ON",
            f"-DPython3_EXECUTABLE={sys.executable}",
        ]
        try:  # pybind11 from pip; else CMake finds Debian's pybind11-dev
            import pybind11

            args.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        jobs = os.environ.get("QX_BUILD_JOBS", "4")
        subprocess.run(["cmake", *args], check=True)
        subprocess.run(["cmake", "--build", str(build), "-j", jobs,
                        "--target", "_quorvex", "dict"], check=True)
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        (built,) = (build / "python" / "quorvex").glob("_quorvex*.so")
        shutil.copyfile(built, target)
        dict_dir = target.parent / "dict"
        shutil.rmtree(dict_dir, ignore_errors=True)
        shutil.copytree(build / "dict", dict_dir)


setup(
    name="quorvex",
    version=project_version(),
    description="A lexical database of English: synsets, relations, similarity, lemmatising",
    long_description=(HERE / "README.md").read_text(),
    long_description_content_type="text/markdown",
    python_requires=">=3.8",
    packages=["quorvex"],
    package_data={"quorvex": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("quorvex._quorvex", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
