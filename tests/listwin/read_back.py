"""Reads an exported file back with Python's own readers and prints its cells, one a line:
   sheet<TAB>row<TAB>column<TAB>typed value
typed value: s:text  n:number  d:yyyy-mm-dd  t:yyyy-mm-dd hh:mm:ss  b:0/1  h<colspan>x<rowspan>:title
Sheets are announced by "#sheet<TAB>index<TAB>name". Text escapes \\ \t \n \r as two characters.
Usage: read_back.py xls|csv|htm FILE"""
import csv
import html.parser
import sys


def esc(text):
    return (text.replace('\\', '\\\\').replace('\t', '\\t')
            .replace('\n', '\\n').replace('\r', '\\r'))


def out(line):
    sys.stdout.write(line + '\n')


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for si in range(book.nsheets):
        sheet = book.sheet_by_index(si)
        out('#sheet\t%d\t%s' % (si, sheet.name))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    v = 's:' + esc(cell.value)
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    v = 'n:%.15g' % cell.value
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                    y, mo, d, h, mi, s = xlrd.xldate_as_tuple(cell.value, book.datemode)
                    if 'h' in fmt.lower():
                        v = 't:%04d-%02d-%02d %02d:%02d:%02d' % (y, mo, d, h, mi, s)
                    else:
                        v = 'd:%04d-%02d-%02d' % (y, mo, d)
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    v = 'b:%d' % cell.value
                else:
                    v = 'e:%r' % cell.value
                out('%d\t%d\t%d\t%s' % (si, r, c, v))


def read_csv(path):
    with open(path, encoding='utf-8-sig', newline='') as f:
        for r, row in enumerate(csv.reader(f)):
            for c, field in enumerate(row):
                out('0\t%d\t%d\ts:%s' % (r, c, esc(field)))


class TableParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.row = -1
        self.col = 0
        self.cell = None
        self.charset = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'meta' and 'charset' in a:
            out('#charset\t' + a['charset'])
        elif tag == 'tr':
            self.row += 1
            self.col = 0
        elif tag in ('td', 'th'):
            if tag == 'th':
                prefix = 'h%sx%s:' % (a.get('colspan', '1'), a.get('rowspan', '1'))
            else:
                prefix = 's:'
            self.cell = [prefix, '']
        elif tag == 'br' and self.cell is not None:
            self.cell[1] += '\n'

    def handle_endtag(self, tag):
        if tag in ('td', 'th') and self.cell is not None:
            out('0\t%d\t%d\t%s%s' % (self.row, self.col, self.cell[0], esc(self.cell[1])))
            self.col += 1
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[1] += data


def read_htm(path):
    with open(path, encoding='utf-8') as f:
        parser = TableParser()
        parser.feed(f.read())
        parser.close()


if __name__ == '__main__':
    {'xls': read_xls, 'csv': read_csv, 'htm': read_htm}[sys.argv[1]](sys.argv[2])
