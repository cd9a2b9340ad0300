"""Helium-ion (alpha-particle) stopping powers and ranges in matter, as numpy arrays."""

from alpharange._alpharange import Table

__all__ = ["Table"]
