-- Company database: saved grid layouts.
-- One row per named layout of one grid, owned by the issuing company that
-- created it. Only the owner changes or deletes a row (checked by the
-- program); anyone may restore it.

set client_min_messages = warning;

create table grid_style (
    grid_name                        varchar(30) not null,
    -- An unnamed layout is stored with an empty name rather than null, so
    -- that the row can be found again by its key.
    style_name                       varchar(50) not null default '',
    data_creare                      date,
    emitent                          varchar(100),
    -- Older text form of the layout; a single blank once saved or converted.
    grid_style_string                text,
    discontinued                     boolean not null default false,
    -- Current form: the layout as the grid writes it.
    grid_style_bytea                 bytea,
    -- Selected with the row; never read or written by the program.
    grid_style_lo                    oid
);

-- A layout is written back by (grid, name, owner); two layouts of one owner
-- with the same name on the same grid would be overwritten together.
create unique index grid_style_uk on grid_style (grid_name, style_name, emitent) nulls not distinct;

create index grid_style_emitent_ix on grid_style (grid_name, emitent, data_creare);
