import { chartSvg, SvgWidth, SvgHeight } from './chart-svg.js';

// Saves a blob under a file name through a temporary link.
export function download(name, blob) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name.replace(/[\\/:*?"<>|]+/g, '-');
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
export function csvField(text) {
  const s = String(text);
  return /[",\r\n]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
}

// The picture's format by its name's suffix: SVG, PNG or JPEG; a name without one of them gets
// ".png" added.
export function pictureName(name) {
  const m = /\.(svg|png|jpe?g)$/i.exec(name);
  if (m) return { name, type: { svg: 'image/svg+xml', png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg' }[m[1].toLowerCase()] };
  return { name: `${name}.png`, type: 'image/png' };
}

// Saves a chart (chart-svg.js's description of it) in the format its name's suffix names: the SVG
// itself, or the SVG drawn at twice its size onto an opaque white canvas.
export async function savePicture(picture, fileName) {
  const { name, type } = pictureName(fileName);
  const svg = chartSvg(picture);
  if (type === 'image/svg+xml') return download(name, new Blob([svg], { type }));
  const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  try {
    const img = new Image();
    await new Promise((resolve, reject) => {
      img.onload = resolve;
      img.onerror = () => reject(new Error('the chart could not be drawn as a picture'));
      img.src = url;
    });
    const canvas = document.createElement('canvas');
    canvas.width = 2 * SvgWidth;
    canvas.height = 2 * SvgHeight;
    const ctx = canvas.getContext('2d');
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.drawImage(img, 0, 0, canvas.width, canvas.height);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, type, 0.92));
    download(name, blob);
  } finally {
    URL.revokeObjectURL(url);
  }
}
