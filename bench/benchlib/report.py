"""The figures of one run, judged against their targets, as a table and as JSON."""

import json
import statistics

MB = 1_000_000


class Figure:
    def __init__(self, name, value, shown, target, met):
        self.name = name
        self.value = value
        self.shown = shown
        self.target = target
        self.met = met

    def as_dict(self):
        return {"figure": self.name, "value": self.value, "shown": self.shown, "target": self.target,
                "met": self.met}


def at_most(name, value, limit, shown=None, target=None):
    return Figure(name, value, shown or f"{value:.4f}", target or f"<= {limit:g}", value <= limit)


def figures(results, facts):
    """The table's rows from the measurements that this run made."""
    rows = []
    image = facts["image_bytes"]
    for name, label in (("update_400k", "400 kB/s link"), ("update_unthrottled", "unthrottled link")):
        if name in results:
            update = results[name]
            rows.append(at_most(f"update / limit, {label}", update["wall_s"] / update["limit_s"], 1.002))
    path = results["data_path"]
    rows.append(Figure("data path / raw write(2) throughput", path["ratio"], f"{path['ratio']:.4f}", ">= 0.97",
                       path["ratio"] >= 0.97))
    for key, label in (("cpu_enter", "enter"), ("cpu_leave", "leave")):
        shares = [update[key] for update in results["updates"] if key in update]
        if shares:
            # Fractions of a percent: other work on the machine easily doubles
            # one sample, so the typical wait is judged, and the worst is shown.
            typical = statistics.median(shares)
            rows.append(at_most(f"CPU / wall in the {label} wait, median (max)", typical, 0.01,
                                f"{typical * 100:.2f} % ({max(shares) * 100:.2f} %)", "<= 1 %"))
    start = results["start"]["median_ms"]
    rows.append(at_most("start to first version request - pauses", start, 150, f"{start:.0f} ms", "<= 150 ms"))
    peak = max(update["peak_rss"] for update in results["updates"])
    limit = 2 + 40 * MB / image
    rows.append(at_most("peak RSS / image bytes", peak / image, limit,
                        f"{peak / image:.2f} ({peak / MB:.1f} MB)", f"<= {limit:.2f}"))
    if "bench_of_printers" in results:
        rows.extend(bench_rows(results["bench_of_printers"], image))
    soak = results["soak"]
    first = soak[0]
    grown_fds = max(entry["descriptors"] for entry in soak) - first["descriptors"]
    grown_threads = max(entry["threads"] for entry in soak) - first["threads"]
    spread = (max(entry["rss"] for entry in soak) - min(entry["rss"] for entry in soak)) / MB
    rows.append(Figure(f"soak of {len(soak)}: descriptors, threads grown", [grown_fds, grown_threads],
                       f"+{grown_fds}, +{grown_threads}", "+0, +0", grown_fds <= 0 and grown_threads <= 0))
    rows.append(at_most(f"soak of {len(soak)}: RSS spread after each (MB)", spread, 1.0, f"{spread:.2f} MB",
                        "<= 1 MB"))
    return rows


def bench_rows(measured, image):
    """Printers updated side by side should cost what one alone does, each."""
    count = measured["printers"]
    alone, bench = measured["alone"], measured["bench"]
    ratio = bench["wall_s"] / alone["wall_s"]
    rows = [at_most(f"bench of {count} / one printer alone, wall time", ratio, 1.05,
                    f"{ratio:.4f} ({bench['wall_s']:.1f} s / {alone['wall_s']:.1f} s)")]
    per_printer = bench["peak_rss"] / count
    limit = 2 + 40 * MB / image
    rows.append(at_most(f"bench of {count}: peak RSS / printer / image bytes", per_printer / image, limit,
                        f"{per_printer / image:.2f} ({bench['peak_rss'] / MB:.1f} MB in all)", f"<= {limit:.2f}"))
    for key, label in (("cpu_enter", "enter"), ("cpu_leave", "leave")):
        if key in bench:
            share = bench[key]
            rows.append(at_most(f"bench of {count}: CPU / wall / printer in the {label} wait", share, 0.01,
                                f"{share * 100:.2f} %", "<= 1 %"))
    return rows


def table(rows, judged):
    width = max(len(row.name) for row in rows)
    shown_width = max(len(row.shown) for row in rows)
    lines = [f"{'figure':<{width}}  {'value':<{shown_width}}  target"]
    for row in rows:
        verdict = ("met" if row.met else "MISSED") if judged else "not judged (quick)"
        lines.append(f"{row.name:<{width}}  {row.shown:<{shown_width}}  {row.target:<10} {verdict}")
    return "\n".join(lines)


def soak_table(soak):
    lines = ["update  kind    wall s  descriptors  threads  RSS MB"]
    for entry in soak:
        lines.append(f"{entry['update']:>6}  {entry['kind']:<6} {entry['wall_s']:>7.2f}  {entry['descriptors']:>11}  "
                     f"{entry['threads']:>7}  {entry['rss'] / MB:>6.1f}")
    return "\n".join(lines)


def write_json(path, document):
    with open(path, "w") as out:
        json.dump(document, out, indent=2)
        out.write("\n")
