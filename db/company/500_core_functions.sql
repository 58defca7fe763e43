-- Company database: server functions of the application core.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- o_super_login_log_apl: records a login ("in") or logout ("out") of a user
-- in an application. Returns true once the row is written.
-- ---------------------------------------------------------------------------
create or replace function o_super_login_log_apl(putiliz text, paplic text, pactiune text)
returns boolean
language plpgsql
volatile
as $$
begin
    insert into super_login_log_apl (utiliz, aplic, actiune, utiliz_editat,
                                     descriere_actiune, inf_aditionale_actiune)
    values (putiliz, paplic, pactiune, null,
            'o_super_login_log_apl',
            coalesce('client ' || host(inet_client_addr()), 'client local'));
    return true;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_gen_calc_nr_doc: hands out the next number of the series that serves a
-- document type, issuer and warehouse at the document date.
--
--   vser_nr_doc  the document number to use: series text followed by the number
--   vser_doc     the series text
--   vnr_doc      the number
--
-- The counter row is locked and incremented in the caller's transaction, so
-- two concurrent callers never get the same number. The first call for a
-- document type with no series at all creates the type-wide series (empty
-- series text, numbers from 1). When series exist but none is valid at the
-- date, or the number would not fit the 15 characters of a document number,
-- the call fails instead of handing out a number from the wrong series.
-- ---------------------------------------------------------------------------
create or replace function o_gen_calc_nr_doc(vtip_doc text, vemitent text, vmag text, vdata_doc timestamp,
                                             out vser_nr_doc text, out vser_doc text, out vnr_doc bigint)
returns record
language plpgsql
volatile
as $$
declare
    lemitent  text := coalesce(vemitent, '');
    lmag      text := coalesce(vmag, '');
    ldata     date := coalesce(vdata_doc::date, current_date);
    lid       bigint;
begin
    if coalesce(vtip_doc, '') = '' then
        raise exception 'Tipul documentului lipseste: nu se poate genera numarul documentului';
    end if;

    for attempt in 1 .. 3 loop
        select s.id_serie_doc
          into lid
          from serie_doc s
         where s.tip_doc = vtip_doc
           and s.emitent in (lemitent, '')
           and s.magazie in (lmag, '')
           and not s.discontinued
           and (s.data_incep is null or s.data_incep <= ldata)
           and (s.data_sf is null or s.data_sf >= ldata)
         order by (s.emitent <> '') desc, (s.magazie <> '') desc, s.data_incep desc nulls last, s.id_serie_doc
         limit 1;
         -- No row lock here: a row locked through ORDER BY ... LIMIT that a
         -- concurrent call has just numbered can drop out of the result, and
         -- the series would look missing. The update below locks it by key.

        exit when lid is not null or attempt = 3;

        -- only a type never numbered before gets its series made here;
        -- expired or inactive series are a setting to fix, not to bypass.
        -- A concurrent first call may make the same row meanwhile (the
        -- unique key makes this insert wait for it): either way the series
        -- is looked up again.
        if not exists (select 1
                         from serie_doc s
                        where s.tip_doc = vtip_doc
                          and s.emitent in (lemitent, '')
                          and s.magazie in (lmag, '')) then
            insert into serie_doc (tip_doc, emitent, magazie, ser_doc, nr_doc_ultim)
            values (vtip_doc, '', '', '', 0)
            on conflict do nothing;
        end if;
    end loop;

    if lid is null then
        raise exception 'Nu exista serie de numerotare valabila pentru documentul % (emitent %, magazie %) la data %',
            vtip_doc, lemitent, lmag, to_char(ldata, 'DD.MM.YYYY');
    end if;

    update serie_doc s
       set nr_doc_ultim = s.nr_doc_ultim + 1
     where s.id_serie_doc = lid
    returning s.ser_doc, s.nr_doc_ultim
         into vser_doc, vnr_doc;

    vser_nr_doc := vser_doc || vnr_doc::text;
    if length(vser_nr_doc) > 15 then
        raise exception 'Numarul documentului % depaseste 15 caractere (serie %, tip document %)',
            vser_nr_doc, vser_doc, vtip_doc;
    end if;
end;
$$;

-- ---------------------------------------------------------------------------
-- o_gen_scv: next position number (scv) of a document.
-- ---------------------------------------------------------------------------
create or replace function o_gen_scv(pdata_doc date, ptip_doc text, pnr_doc text)
returns bigint
language plpgsql
stable
as $$
declare
    lscv bigint;
begin
    select coalesce(max(p.scv), 0) + 1
      into lscv
      from doc_poz p
     where p.data_doc = pdata_doc
       and p.tip_doc = ptip_doc
       and p.nr_doc = pnr_doc;
    return lscv;
end;
$$;
